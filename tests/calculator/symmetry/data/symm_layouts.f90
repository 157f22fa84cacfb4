! Expected screen texts of the operator listing, the application of operators to atoms and the
! star of the modulation vector, written with the listings' own edit descriptors. One text per
! line, as handed to the console (before its two blanks); an empty text as an empty line.
! Build and run in this folder: gfortran symm_layouts.f90 -o /tmp/symm_layouts && /tmp/symm_layouts
program symm_layouts
  implicit none
  real :: r(3,3), t(3), x(3), q(3), v(3)
  integer :: i, n
  character(len=12) :: s(3)
  character(len=6) :: eq(3)
  eq = (/ ' new_x', ' new_y', ' new_z' /)

  ! The listing of two operators: -x,y+1/2,-z read as text, then a rotation of determinant 2.
  open(10, file='operator_listing.txt', status='replace')
  write(10, '(A)') '', '', '  >>> SYMMETRY OPERATORS FOR: P 21 <<<', &
                   '      --------------------------------------------', ''
  r = 0.0; r(1,1) = -1.0; r(2,2) = 1.0; r(3,3) = -1.0
  t = (/ 0.0, 0.5, 0.0 /)
  s = (/ '-x          ', 'y+1/2       ', '-z          ' /)
  call entry(10, 1, s, r, t, 'Screw axis', .true., ' 1.00')
  r = 0.0; r(1,1) = 2.0; r(2,2) = 1.0; r(3,3) = 1.0
  t = 0.0
  s = (/ '+2x         ', '+y          ', '+z          ' /)
  write(10, '(A,F5.2)') '  Mat_det: ', 2.0
  call entry(10, 2, s, r, t, 'No valid symmetry operation', .true., ' 2.00')
  close(10)

  ! O1 of type O at (0.1, 0.2, 0.3) under x,y,z and -x,y+1/2,-z; the long label is cut to 6.
  open(11, file='apply_lines.txt', status='replace')
  x = (/ 0.1, 0.2, 0.3 /)
  write(11, '(A)') ''
  write(11, '(A,I3,A,A6,A,3(2X,F8.5))') ' * ATOM #', 1, ': ', 'O1long', ': ', x
  write(11, '(A)') '', '  > New coordinates:', ''
  write(11, '(A,I3,A,A)') '   . SYMM #', 1, ':    ', 'x,y,z'
  write(11, '(10X,A,A6,A,I1,A6,3(1X,F8.5))') '  ATOM: ', 'O1long', '_', 1, 'O', x
  write(11, '(A)') ''
  write(11, '(A,I3,A,A)') '   . SYMM #', 2, ':    ', '-x,y+1/2,-z'
  v = (/ -x(1), x(2) + 0.5, -x(3) /)
  write(11, '(10X,A,A6,A,I1,A6,3(1X,F8.5))') '  ATOM: ', 'O1long', '_', 2, 'O', v
  write(11, '(A)') '', ''
  close(11)
  open(12, file='apply_cif.txt', status='replace')
  write(12, '(A)') 'loop_', '_atom_site_label', '_atom_site_type_symbol', '_atom_site_fract_x', &
                   '_atom_site_fract_y', '_atom_site_fract_z', '_atom_site_U_iso_or_equiv', &
                   '_atom_site_adp_type', '_atom_site_occupancy', '_atom_site_symmetry_multiplicity'
  write(12, '(A,A,I1,A6,3(1X,F8.5),A)') 'O1long2', '_', 1, 'O', x, '  0.05   Uiso  1  1'
  write(12, '(A,A,I1,A6,3(1X,F8.5),A)') 'O1long2', '_', 2, 'O', v, '  0.05   Uiso  1  1'
  close(12)

  ! The star of (0.5, 0.25, 0) under x,y,z; -y,x,z; -x,-y,z; y,-x,z; -x,-y,-z, as k R.
  open(13, file='star_lines.txt', status='replace')
  q = (/ 0.5, 0.25, 0.0 /)
  write(13, '(A)') ''
  write(13, '(A,3F8.4)') ' * Qvect : ', q
  write(13, '(A)') '', '  > K star:', ''
  write(13, '(10X,A,I1,A,3(1X,F8.5),A)') 'K', 1, '   = [', q(1), q(2), q(3), ']'
  write(13, '(10X,A,I1,A,3(1X,F8.5),A)') 'K', 2, '   = [', q(2), -q(1), q(3), ']'
  write(13, '(10X,A,I1,A,3(1X,F8.5),A)') 'K', 3, '   = [', -q(1), -q(2), q(3), ']'
  write(13, '(10X,A,I1,A,3(1X,F8.5),A)') 'K', 4, '   = [', -q(2), q(1), q(3), ']'
  write(13, '(A)') ''
  close(13)

contains

  subroutine entry(u, n, s, r, t, kind, matrix_line, det)
    integer, intent(in) :: u, n
    character(len=12), intent(in) :: s(3)
    real, intent(in) :: r(3,3), t(3)
    character(len=*), intent(in) :: kind, det
    logical, intent(in) :: matrix_line
    character(len=512) :: line
    integer :: i
    write(u, '(A)') ''
    write(line, '(A,I3,A,3A12,A,A)') '   . SYMM #', n, ':    ', s, '       ==> ', kind
    write(u, '(A)') trim(line)
    write(u, '(A,A)') '     _det = ', det
    write(u, '(A)') ''
    if (matrix_line) then
      write(line, '(5X,A,3(2X,3F4.0,2X,F6.3))') ' * Matrix (r+t): ', (r(i,1), r(i,2), r(i,3), t(i), i = 1, 3)
      write(u, '(A)') trim(line)
    end if
    write(u, '(A)') '', '       > rotational part:'
    do i = 1, 3
      write(u, '(10X,A,3F9.4,A)') '|', r(i,1), r(i,2), r(i,3), ' |'
    end do
    write(u, '(A)') '', '       > translational part:'
    write(u, '(10X,3F9.4)') t
    write(u, '(A)') ''
    do i = 1, 3
      write(u, '(5X,A,A,F9.4,A,F9.4,A,F9.4,A,F9.4)') eq(i), ' = ', r(i,1), ' * x  + ', r(i,2), ' * y  + ', &
                                                   r(i,3), ' * z  + ', t(i)
    end do
    write(u, '(A)') ''
  end subroutine entry

end program symm_layouts
