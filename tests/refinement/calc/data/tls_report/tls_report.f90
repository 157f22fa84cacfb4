! Expected lines of the TLS report and of the .ort file, in single precision:
!   a_listing.txt, a_screen.txt, a_summary.txt  group 2 (label "C "), T and L diagonal (their
!       principal axes are the Cartesian axes, in diagonal order), L11 = 0.0001 rad^2, S full,
!       last cycle (the summary gets the blocks);
!   b_listing.txt  group 1 (label "Z "), every parameter zero (the test compares only the
!       eigenvalues of its axis lines: the axes of a zero matrix are the Jacobi rotations' own);
!   c_tables.txt, c_screen.txt  group 11 (label "AB"), T and L with off-diagonal terms and an
!       S13 too wide for F6.4: the centre line and the tensor table (listing and screen);
!   atoms.ort  the .ort lines of three atoms (types O, FE3+, C).
! Screen lines get the console mark " => " of lines without "=" in column 1 or 2.
! gfortran tls_report.f90 -o tls_report && ./tls_report
program tls_report
  implicit none
  real :: t(6), l(6), s(9), off(3), org(3), n(3,3), c(3)
  real :: xyz(3), b(6)
  character(len=200) :: line
  integer :: i, j, k

  n = 0.0
  n(1,1) = 0.2;  n(1,2) = 0.01; n(1,3) = -0.02
  n(2,2) = 0.16; n(2,3) = 0.03; n(3,3) = 0.125
  off = (/ 0.5, -0.25, 1.0 /)
  org = (/ 0.1, 0.2, 0.3 /)
  s = (/ 0.0010, -0.0030, 0.0020, 0.0005, -0.0007, 0.0011, -0.0004, 0.0009, -0.0013 /)

  ! ------------------------------------------------------------------ case A
  t = (/ 0.0123, 0.0234, 0.0345, 0.0, 0.0, 0.0 /)
  l = (/ 0.0001, 0.0004, 0.0009, 0.0, 0.0, 0.0 /)
  open(7, file='a_listing.txt', status='replace')
  open(6 + 3, file='a_screen.txt', status='replace')
  open(8, file='a_summary.txt', status='replace')
  call centre(c)
  call tables(7, 9)
  write(8, '(a)') ''
  write(8, '(a)') ' => TL-tensors of RBG defined for the refined phase(s) below:'
  write(8, '(a)') ''
  do i = 7, 8
    write(i, '(a,i2,3a)') ' => Diagonalization of T-tensor(100xAngstroms**2) of RBG no.', 2, '(', 'C ', ')'
    write(i, '(a)') '    Eigen Value ---->    Eigen vector(Orth. syst.)'
    do k = 1, 3
      write(i, '(3x,f10.4,"   ----",3(1x,f10.5))') 100.0 * t(k), (merge(1.0, 0.0, j == k), j = 1, 3)
    end do
  end do
  do i = 7, 8
    write(i, '(a,i2,3a)') ' => Diagonalization of L-tensor(degrees**2) of RBG no.', 2, '(', 'C ', ')'
    write(i, '(a)') '    Eigen Value ---->    Eigen vector(Orth. syst.)'
    do k = 1, 3
      write(i, '(3x,f10.4,"   ----",3(1x,f10.5))') 3282.8064 * l(k), (merge(1.0, 0.0, j == k), j = 1, 3)
    end do
  end do
  write(8, '(a)') ' '
  close(7); close(8); close(9)

  ! ------------------------------------------------------------------ case B
  t = 0.0; l = 0.0; s = 0.0; off = 0.0; org = 0.0
  open(7, file='b_listing.txt', status='replace')
  open(9, file='b_screen.txt', status='replace')
  call centre(c)
  call tables(7, 9)
  write(7, '(a,i2,3a)') ' => Diagonalization of T-tensor(100xAngstroms**2) of RBG no.', 1, '(', 'Z ', ')'
  write(7, '(a)') '    Eigen Value ---->    Eigen vector(Orth. syst.)'
  do k = 1, 3
    write(7, '(3x,f10.4,"   ----",3(1x,f10.5))') 0.0, (merge(1.0, 0.0, j == k), j = 1, 3)
  end do
  write(7, '(a,i2,3a)') ' => Diagonalization of L-tensor(degrees**2) of RBG no.', 1, '(', 'Z ', ')'
  write(7, '(a)') '    Eigen Value ---->    Eigen vector(Orth. syst.)'
  do k = 1, 3
    write(7, '(3x,f10.4,"   ----",3(1x,f10.5))') 0.0, (merge(1.0, 0.0, j == k), j = 1, 3)
  end do
  close(7); close(9, status='delete')

  ! ------------------------------------------------------------------ case C
  t = (/ 0.0300, 0.0200, 0.0250, 0.0040, -0.0030, 0.0020 /)
  l = (/ 0.0008, 0.0005, 0.0011, 0.0001, -0.0002, 0.00015 /)
  s = (/ 0.0010, -0.0030, 0.0020, 0.0005, 0.2, 0.0011, -0.0004, 0.0009, -0.0013 /)
  off = (/ -1.5, 0.75, 0.25 /)
  org = (/ 0.25, -0.125, 0.5 /)
  open(7, file='c_tables.txt', status='replace')
  open(9, file='c_screen.txt', status='replace')
  call centre(c)
  call tables(7, 9)
  close(7); close(9)

  ! ------------------------------------------------------------------ .ort lines
  open(140, file='atoms.ort', status='replace')
  xyz = (/ 0.12345, -0.5, 0.98765 /)
  b = (/ 0.00512, 0.0123, 0.00045, -0.0011, 0.0, 0.00231 /)
  write(140, '(a,a2,i2,3f8.5/a,a2,i2,1x,6f8.5)') 'ATOM      ', 'O   ', 1, xyz, 'BETA      ', 'O   ', 1, b
  xyz = (/ 0.5, 0.25, 0.0 /)
  b = (/ 0.01, 0.02, 0.03, 0.001, -0.002, 0.003 /)
  write(140, '(a,a2,i2,3f8.5/a,a2,i2,1x,6f8.5)') 'ATOM      ', 'FE3+', 12, xyz, 'BETA      ', 'FE3+', 12, b
  xyz = (/ -0.03125, 0.875, 0.33333 /)
  b = (/ 0.1, 0.2, 0.3, -0.04, 0.05, -0.06 /)
  write(140, '(a,a2,i2,3f8.5/a,a2,i2,1x,6f8.5)') 'ATOM      ', 'C   ', 3, xyz, 'BETA      ', 'C   ', 3, b
  close(140)

contains

  subroutine centre(cc)
    real, intent(out) :: cc(3)
    integer :: ii, jj
    do ii = 1, 3
      cc(ii) = org(ii)
      do jj = 1, 3
        cc(ii) = cc(ii) + n(ii, jj) * off(jj)
      end do
    end do
  end subroutine centre

  ! Centre line and tensor table to the listing unit u and the screen lines to unit v.
  subroutine tables(u, v)
    integer, intent(in) :: u, v
    real :: r1(9), r2(7), r3(5), fl, fs
    fl = 3282.8064
    fs = 57.29578
    r1 = (/ t(1), t(4), t(5), fl * l(1), fl * l(4), fl * l(5), fs * s(1), fs * s(4), fs * s(5) /)
    r2 = (/ t(2), t(6), fl * l(2), fl * l(6), fs * s(7), fs * s(2), fs * s(6) /)
    r3 = (/ t(3), fl * l(3), fs * s(8), fs * s(9), fs * s(3) /)
    write(u, '(2a,3f6.3)') ' ==> TLS option: coord. ', 'of centre of mass:', c
    write(u, "('    |',3(f6.4,' '),'|    |', 3(f6.2,' '),'|    |',3(f6.4,' '),'|',/, ' T= |       '," // &
         "2(f6.4,' '),'| L= |       ',2(f6.2,' '),'| S= |', 3(f6.4,' '),'|'/ '    |              '," // &
         "(f6.4,' '),'|    |              ',(f6.2,' '),'|    |', 3(f6.4,' '),'|')") r1, r2, r3
    write(line, '(2a,3f7.3)') ' ==> TLS option: coord.', ' of centre of mass:', c
    write(v, '(a)') trim(line)
    write(line, "(1X,2X,'|',3(f6.4,1X),'|',1X,2X,'|', 3(f6.2,1X),'|',1X,2X,'|',3(f6.4,1X),'|')") r1
    write(v, '(a)') ' => ' // trim(line)
    write(line, "(1X,'T=|',7X,2(f6.4,1X),'|',1X,'L=|',7X,2(f6.2,1X),'|',1X,'S=|',3(f6.4,1X),'|')") r2
    write(v, '(a)') ' => ' // trim(line)
    write(line, "(1X,2X,'|',14X,(f6.4,1X),'|',1X,2X,'|',14X,(f6.2,1X),'|',1X,2X,'|', 3(f6.4,1X),'|')") r3
    write(v, '(a)') ' => ' // trim(line)
  end subroutine tables

end program tls_report
