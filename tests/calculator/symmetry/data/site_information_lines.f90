! Expected SITE_INFO lines (without the two leading blanks of the log) for P 1 21/c 1: Fe1 at
! the inversion centre 1/2,0,1/2 with the nuclear control-file form, O1 on the general
! position with the magnetic form. Operator texts and element symbols are the library's.
program site_information_lines
  implicit none
  real :: fe(3,2), o(3,4)
  integer :: j
  fe = reshape([0.5,0.0,0.5, 0.5,0.5,0.0], [3,2])
  o = reshape([0.1,0.2,0.3, 0.9,0.7,0.2, 0.9,0.8,0.7, 0.1,0.3,0.8], [3,4])

  open(10, file='site_information_p21c_rcf.txt', status='replace')
  call header(10, 'Fe1', 2, 0.5)
  write(10, '(7X,A,I3,2A,A)') ' Operator ', 1, ': ', 'x,y,z                                   ', '1'
  write(10, '(7X,A,I3,2A,A)') ' Operator ', 2, ': ', '-x+1,-y,-z+1                            ', '-1 1/2,0,1/2'
  call orbit_title(10)
  write(10, '(10X,A6,A,I1,A,3F9.5,4X,A)') 'Fe1', '_', 1, ':   ', fe(:,1), 'x,y,z'
  write(10, '(10X,A6,A,I1,A,3F9.5,4X,A)') 'Fe1', '_', 2, ':   ', fe(:,2), '-x,y+1/2,-z+1/2'
  write(10, '(A)') ''
  write(10, '(A)') '!Atom Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes'
  write(10, '(A)') '!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes'
  do j = 1, 2
    write(10, '(A,I1,3X,A,3F9.5,3X,A)') 'Fe1_', j, 'FE', fe(:,j), '   0.300    1.000   0   0   0'
    write(10, '(17X,A)') '0.000    0.000    0.000      0.000    0.000'
  end do
  call constraints(10, [11.0, 21.0, 31.0, 41.0, 51.0, 61.0])
  close(10)

  open(10, file='site_information_p21c_mag.txt', status='replace')
  call header(10, 'O1', 4, 1.0)
  write(10, '(7X,A,I3,2A,A)') ' Operator ', 1, ': ', 'x,y,z                                   ', '1'
  call orbit_title(10)
  write(10, '(10X,A6,A,I1,A,3F9.5,4X,A)') 'O1', '_', 1, ':   ', o(:,1), 'x,y,z'
  write(10, '(10X,A6,A,I1,A,3F9.5,4X,A)') 'O1', '_', 2, ':   ', o(:,2), '-x,y+1/2,-z+1/2'
  write(10, '(10X,A6,A,I1,A,3F9.5,4X,A)') 'O1', '_', 3, ':   ', o(:,3), '-x,-y,-z'
  write(10, '(10X,A6,A,I1,A,3F9.5,4X,A)') 'O1', '_', 4, ':   ', o(:,4), 'x,-y+1/2,z+1/2'
  write(10, '(A)') ''
  write(10, '(A)') '!Atom Typ  Mag Vek    X      Y      Z       Biso   Occ      Rx      Ry      Rz'
  write(10, '(A)') '!     Ix     Iy     Iz    beta11  beta22  beta33   MagPh'
  do j = 1, 4
    write(10, '(A,I1,A,A,A,3F8.5,A)') 'O1_', j, '   ?', 'O', '?   1   0  ', o(:,j), &
        ' 0.30000 1.00000   0.000   0.000   0.000'
    write(10, '(29X,A)') '0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00'
    write(10, '(20X,A)') '0.000   0.000   0.000   0.000   0.000   0.000 0.00000'
    write(10, '(20X,A)') ' 0.00    0.00    0.00    0.00    0.00    0.00    0.00'
  end do
  call constraints(10, [11.0, 21.0, 31.0, 41.0, 51.0, 61.0])
  close(10)
contains
  subroutine header(u, label, mult, occ)
    integer, intent(in) :: u, mult
    character(len=*), intent(in) :: label
    real, intent(in) :: occ
    write(u, '(A)') ''
    write(u, '(A,I4,A6)') '  ATOM #: ', 1, label
    write(u, '(A)') ''
    write(u, '(A,I5)') '     . site multiplicity: ', mult
    write(u, '(A,F12.8)') '     . site occupancy   : ', occ
    write(u, '(A)') '     . list of symmetry operators and symmetry elements of the site point group:'
  end subroutine
  subroutine orbit_title(u)
    integer, intent(in) :: u
    write(u, '(A)') ''
    write(u, '(A)') '     --> Complete orbit of the atom: '
    write(u, '(A)') ''
  end subroutine
  subroutine constraints(u, codes)
    integer, intent(in) :: u
    real, intent(in) :: codes(6)
    write(u, '(A)') ''
    write(u, '(A)') '     --> Constraints on anisotropic ADP (11 22 33 12 13 23): '
    write(u, '(A)') ''
    write(u, '(8X,6(2X,F6.2))') codes
  end subroutine
end program site_information_lines
