! Expected log lines of the transformation printouts, written with their own formats and
! single-precision arithmetic; each line as the console writes it (two blanks of indentation,
! a blank line as three blanks).
!   transf_cell_monoclinic.txt   typed matrix (1 1 0 / -1 1 0 / 0 0 1) on the cell
!                                5.1 6.2 7.3 90 101.5 90 with esd's 0.001 0.002 0.003
!   transf_coord_double.txt      the matrix 2a, 2b, 2c on atoms O1 (O) and Fe12 (Fe)
!   transf_list_entry3.txt       one entry of the matrix list: 1 0 0 / 0 0 -1 / 0 1 0
! gfortran transf_lines.f90 -o lines && ./lines
program transf_lines
  implicit none
  real :: m(3,3), p(6), s(6), np(6), ca, cb, cg, pi, det, v, t(3,3), x(3), y(3)
  real :: ab, ac, bc
  integer :: i
  character(len=256) :: buf
  character(len=6) :: names(3)
  pi = 3.1415927
  m = reshape((/ 1., -1., 0., 1., 1., 0., 0., 0., 1. /), (/3,3/))
  p = (/ 5.1, 6.2, 7.3, 90., 101.5, 90. /)
  s = (/ 0.001, 0.002, 0.003, 0., 0., 0. /)
  open(7, file='transf_cell_monoclinic.txt', status='replace')
  call line(7, '')
  call line(7, '  Transformation matrix for metrics:')
  do i = 1, 3
    write(buf, '(10X,"|",3F9.4,"|")') m(i,:)
    call line(7, buf)
  end do
  det = m(1,1)*(m(2,2)*m(3,3)-m(2,3)*m(3,2)) - m(1,2)*(m(2,1)*m(3,3)-m(2,3)*m(3,1)) &
      + m(1,3)*(m(2,1)*m(3,2)-m(2,2)*m(3,1))
  write(buf, '("  > Matrix determinant: ",F8.3)') det
  call line(7, buf)
  call line(7, '')
  ca = cos(p(4)*pi/180.); cb = cos(p(5)*pi/180.); cg = cos(p(6)*pi/180.)
  do i = 1, 3
    np(i) = sqrt(abs(q(i,i,p(1),p(2),p(3))))
  end do
  ab = q(1,2,p(1),p(2),p(3)); ac = q(1,3,p(1),p(2),p(3)); bc = q(2,3,p(1),p(2),p(3))
  np(6) = acos(ab/(np(1)*np(2)))*180./pi
  np(5) = acos(ac/(np(1)*np(3)))*180./pi
  np(4) = acos(bc/(np(2)*np(3)))*180./pi
  call line(7, '')
  call line(7, '  New cell parameters:')
  write(buf, '(10X,6F9.4)') np
  call line(7, buf)
  call line(7, '')
  v = p(1)*p(2)*p(3)*sqrt(1.-ca*ca-cb*cb-cg*cg+2.*ca*cb*cg)
  write(buf, '("  New cell volume : ",F12.2," A3")') abs(det)*v
  call line(7, buf)
  call line(7, '')
  close(7)

  ! the coordinate matrix of 2a, 2b, 2c and two atoms
  t = 0.; t(1,1) = 0.5; t(2,2) = 0.5; t(3,3) = 0.5
  names = (/ ' x2 = ', ' y2 = ', ' z2 = ' /)
  open(7, file='transf_coord_double.txt', status='replace')
  call line(7, '')
  call line(7, '  Transformation matrix for atomic coordinates:')
  do i = 1, 3
    write(buf, '(10X,"|",3F9.4,"|")') t(i,:)
    call line(7, buf)
  end do
  call line(7, '')
  do i = 1, 3
    write(buf, '(5X,A,F9.4," * x1  + ",F9.4," * y1  + ",F9.4," * z1   ")') names(i), t(i,:)
    call line(7, buf)
  end do
  call line(7, '')
  call line(7, '  New atomic coordinates: ')
  call line(7, '')
  x = (/ 0.125, -0.5, 1.25 /)
  y = matmul(t, x)
  write(buf, '("  ATOM ",A6,A6,3(1X,F10.6))') 'O1', 'O', y
  call line(7, buf)
  x = (/ 0.3333333, 0.75, 0. /)
  y = matmul(t, x)
  write(buf, '("  ATOM ",A6,A6,3(1X,F10.6))') 'Fe12', 'Fe', y
  call line(7, buf)
  call line(7, '')
  close(7)

  open(7, file='transf_list_entry3.txt', status='replace')
  call line(7, '')
  call line(7, '        Direct matrix:                       Inverse matrix:')
  write(buf, '(2X,3F10.5,5X,3F10.5)') 1., 0., 0., 1., 0., 0.
  call line(7, buf)
  write(buf, '(2X,3F10.5,5X,3F10.5)') 0., 0., -1., 0., 0., 1.
  call line(7, buf)
  write(buf, '(2X,3F10.5,5X,3F10.5)') 0., 1., 0., 0., -1., 0.
  call line(7, buf)
  write(buf, '(10X,"> det = ",F5.2)') 1.
  call line(7, buf)
  close(7)
contains
  real function q(pp, qq, la, lb, lc)
    integer, intent(in) :: pp, qq
    real, intent(in) :: la, lb, lc
    q = m(pp,1)*m(qq,1)*la*la + m(pp,2)*m(qq,2)*lb*lb + m(pp,3)*m(qq,3)*lc*lc &
      + (m(pp,1)*m(qq,2)+m(pp,2)*m(qq,1))*la*lb*cg + (m(pp,1)*m(qq,3)+m(pp,3)*m(qq,1))*la*lc*cb &
      + (m(pp,2)*m(qq,3)+m(pp,3)*m(qq,2))*lb*lc*ca
  end function
  subroutine line(u, text)
    integer, intent(in) :: u
    character(len=*), intent(in) :: text
    if (len_trim(text) == 0) then
      write(u, '(A)') '   '
    else
      write(u, '(2A)') '  ', trim(text)
    end if
  end subroutine
end program
